/* Compiled as C11 with the installed header alone: the C interface must be
 * usable from plain C. */
#include <zarvoCore.h>

#include <stdio.h>

int main(void) {
  int failures = 0;
  BinaryResourceHandle handle = zarvoOpenDepthData(NULL, 1);
  if (handle != NULL) {
    ++failures;
  }
  if (zarvoOpenAltimetryData("/nonexistent/altimetry.data") != NULL) {
    ++failures;
  }
  if (zarvoGetDepth(NULL, 0.0, 0.0) != 0.0 || zarvoGetAltimetryData(NULL, 0.0, 0.0) != 0.0 ||
      zarvoGetFloodDirection(NULL, 0.0, 0.0) != 0.0 || zarvoGetFloodDirectionByAltimetry(NULL, 0.0, 0.0) != 0.0) {
    ++failures;
  }
  zarvoCloseDepthData(NULL);
  zarvoCloseAltimetryData(NULL);
  if (failures != 0) {
    fprintf(stderr, "%d checks failed\n", failures);
  }
  return failures == 0 ? 0 : 1;
}
