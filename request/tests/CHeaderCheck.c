/* The public headers must compile as C. */
#include "request/zarvoRequest.h"
#include "rdas/zarvoRDAS.h"

int zarvoRequestHeaderCompilesAsC(void);
int zarvoRequestHeaderCompilesAsC(void) {
  /* The four values fill top, right, bottom and left in that order; the return statement then uses
     region and options. */
  ServiceRegion region = {1, 2, 3, 4};
  RequestOptions options = CompressedAttachment;
  DataDownloadCallback callback = 0;
  MarineModeSource source = 0;
  (void)callback;
  (void)source;
  return region.top + (int)options;
}
