/* The C interface compiles as C11 and its null-handle paths work without a display. */
#include "render/zarvoRender.h"

#include <stdio.h>

static int failures = 0;

/* Records a failure and carries on, so one run reports all failed checks. */
static void expect(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

int main(void) {
  uint8_t rgba[4] = {1, 2, 3, 4};
  /* The -1 values are markers: a call on a null handle must leave its outputs untouched, which the
     checks below confirm by finding -1 again. */
  double value = -1.0;
  int x = -1;
  int y = -1;
  const int32_t region[4] = {50000, 10000, 40000, 0};
  StyleHandle style;
  ColorScaleHandle scale;

  expect(zarvoSetFontPath("/no/such/font.ttf") == 0, "zarvoSetFontPath returns 0");
  expect(zarvoSetTilePath("/tmp/") == 0, "zarvoSetTilePath returns 0");
  expect(zarvoDeleteSurface(NULL) == 0, "delete null surface");
  expect(zarvoSetValueBounds(NULL, 0.0, 1.0) == 0, "bounds of a null style");
  expect(zarvoDrawGeoFrame(NULL, region, 0) == 0, "frame on null surface");
  expect(zarvoDrawSingleMeteoData(NULL, NULL, 0x000200020A0000ULL, NULL) == 0, "draw without file");
  expect(zarvoGeo2Screen(NULL, 0.0, 0.0, &x, &y) == 0 && x == -1, "null converter");
  expect(zarvoGetScaleEntry(NULL, 0, &value, rgba) == 0 && value == -1.0, "null scale");
  expect(zarvoGetLegendWidth(NULL) == 0, "null legend");

  style = zarvoCreateStyle();
  scale = zarvoCreateColorScale();
  expect(style != NULL && scale != NULL, "style and scale made");
  expect(zarvoAddScaleEntry(scale, 0.0, 0, 0, 255, 255) == 1, "add stop");
  expect(zarvoAddScaleEntry(scale, 10.0, 255, 0, 0, 255) == 1, "add stop");
  expect(zarvoAssignColorScale(style, scale) == 1, "assign scale");
  /* The scale is deleted before the colour lookup below, so that lookup also shows that the style
     keeps the scale alive. */
  expect(zarvoDeleteColorScale(scale) == 1, "scale deleted, style keeps it");
  expect(zarvoSetMeteoUnit(style, 2) == 1 && zarvoGetMeteoUnit(style) == 2, "unit");
  {
    /* 12.0 lies above the highest stop at 10.0, so the expected colour is that stop's opaque red. */
    const int color = zarvoGetValueColor(style, 12.0);
    /* Looks at the int byte by byte, so the check concerns the order in memory, not the numeric
       value. */
    const uint8_t* bytes = (const uint8_t*)&color;
    expect(bytes[0] == 255 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 255, "value colour bytes are r, g, b, a");
  }
  expect(zarvoDeleteStyle(style) == 1, "delete style");
  /* 10 m/s is about 19.44 knots, just above the bound. */
  expect(zarvoConvertValueToTargetMeteoUnit(10.0, 2, 5) > 19.4, "m/s to knots");
  expect(zarvoGetDefaultMeteoUnit(0x107010000ULL) == 65, "precipitation rate unit");
  /* Reduced to 0 or 1 because an exit status may keep only the low 8 bits, where 256 failures
     would look like success. */
  return failures == 0 ? 0 : 1;
}
