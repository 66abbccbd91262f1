/* Includes every installed header together and calls each library once,
 * without a display or a network. argv[1] is the installed data folder. */
#include <stdio.h>

#include <zarvoBuoy.h>
#include <zarvoCore.h>
#include <zarvoParse.h>
#include <zarvoRDAS.h>
#include <zarvoRender.h>
#include <zarvoRequest.h>
#include <zarvoSailRouting.h>
#include <zarvoServiceTypes.h>

/* Counts failed checks over the whole run; main turns it into the exit code. */
static int failures = 0;

/* Reports a failed check and carries on, so one run shows every library that misbehaves. */
static void check(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "consumer: %s\n", what);
    ++failures;
  }
}

int main(int argc, char** argv) {
  char mask[4096];
  /* The argument count is tested first, so argv[1] is read only when it exists. snprintf returns
     the length it needed, so a result of 4096 or more means the path was cut. */
  if (argc != 2 || snprintf(mask, sizeof mask, "%s/bathymetry.global.masked.data", argv[1]) >= (int)sizeof mask) {
    fprintf(stderr, "usage: skelvane_consumer <data folder>\n");
    return 2;
  }

  BinaryResourceHandle depth = zarvoOpenDepthData(mask, 1);
  check(depth != NULL, "the installed depth mask does not open");
  /* A failed open is already counted, so the depth calls are skipped rather than given a null
     handle. */
  if (depth != NULL) {
    check(zarvoGetDepth(depth, 30.0, -40.0) > 0.0, "the North Atlantic is not water");
    zarvoCloseDepthData(depth);
  }

  check(zarvoOpenGribFile("/nonexistent/forecast.grb2") == NULL, "a missing GRIB file opens");
  check(zarvoOpenBuoyFile("/nonexistent/buoys.kml") == NULL, "a missing buoy file opens");
  /* Success is 0 here, whereas the sail-routing setters answer 1. */
  check(zarvoSetFontPath("/usr/share/fonts/truetype/lato/Lato-Bold.ttf") == 0, "the font path is refused");

  CredentialsHandle credentials = zarvoCreateCredentials("user", "secret");
  check(credentials != NULL, "no credentials");
  zarvoDestroyCredentials(credentials);

  /* 50N 1W to 51N 1E on WGS-84: 180292.395 m. */
  const double leg = zarvoGetDistance(50.0, -1.0, 51.0, 1.0);
  /* The band leaves about 0.1 m on either side of the reference, enough for rounding in the last
     digits. */
  check(leg > 180292.3 && leg < 180292.5, "the geodesic distance is wrong");

  RDASClientHandle client = zarvoCreateRDASClient("http://127.0.0.1:9/");
  check(client != NULL, "no rapid-data client");
  zarvoDestroyRDASClient(client);

  if (failures == 0) printf("consumer: every library answered\n");
  /* 1 means failed checks, 2 above means wrong usage. */
  return failures == 0 ? 0 : 1;
}
