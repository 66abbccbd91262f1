#!/usr/bin/python3
"""Writes the KML fixtures of the buoy reader's tests and the fuzzers' seeds.

The well-formed files look like the documents a buoy-observation service
publishes: placemarks grouped in folders, a style and an icon per station
kind, a description with the observation time and one observation per line.
The malformed ones cover what a download can turn into: nothing, not XML,
cut short, fields missing, other encodings, absurd numbers, very long lines.

Usage: make_buoy_fixtures.py [fixture folder] [description seed folder]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FIXTURES = os.path.join(ROOT, "buoy", "tests", "fixtures")
SEEDS = os.path.join(ROOT, "buoy", "fuzz", "corpus", "description")

ICON_BASE = "https://buoys.example/images/maps/markers/"
ICONS = {
    "fixed": ICON_BASE + "fixed",
    "moored": ICON_BASE + "mooredbuoyicon.png",
    "rig": ICON_BASE + "oilrig.png",
    "ship": ICON_BASE + "ship.png",
    "tao": ICON_BASE + "taoicon.png",
    "tsunami": ICON_BASE + "tsunamiicon.png",
    "other": ICON_BASE + "MooredBuoyIcon.png",
}


def observation_description(time_text, lines, upper=False):
    bold, unbold, br = ("<B>", "</B>", "<BR />") if upper else ("<b>", "</b>", "<br />")
    parts = [f"{bold}Last Updated:{unbold} {time_text}{br}\r\n"]
    for name, value in lines:
        parts.append(f"{bold}{name}:{unbold} {value}{br}\r\n")
    return "".join(parts)


FULL_OBSERVATIONS = [
    ("Winds", "SW (225&#176;) 12.3 kts"),
    ("Atmospheric Pressure", "30.06 in (1018.0 mb)"),
    ("Air Temperature", "70.0 &#176;F (21.1&#176;C)"),
    ("Water Temperature", "64.4 &#176;F (18.0&#176;C)"),
    ("Significant Wave Height", "3.9 ft"),
    ("Dominant Wave period", "8 sec"),
    ("Mean Wave Direction", "SSE (158&#176;)"),
    ("Visibility", "5.0 nmi"),
    ("Dew Point", "55.0 &#176;F (12.8&#176;C)"),
    ("Tide (ft)", "-0.42 ft"),
    ("Pressure Tendency", "+0.03 in (+1.0 mb)"),
]


def placemark(name, icon, latitude, longitude, description, snippet="", cdata=True, indent="      "):
    if cdata:
        body = f"<![CDATA[{description}]]>"
    else:
        body = (description.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;"))
    icon_xml = f"<Style><IconStyle><Icon><href>{icon}</href></Icon></IconStyle></Style>" if icon else ""
    return (
        f"{indent}<Placemark>\n"
        f"{indent}  <name>{name}</name>\n"
        f"{indent}  <Snippet maxLines=\"1\">{snippet}</Snippet>\n"
        f"{indent}  <description>{body}</description>\n"
        f"{indent}  <LookAt><longitude>{longitude}</longitude><latitude>{latitude}</latitude>"
        f"<range>200000</range></LookAt>\n"
        f"{indent}  {icon_xml}\n"
        f"{indent}  <Point><coordinates>{longitude},{latitude},0</coordinates></Point>\n"
        f"{indent}</Placemark>\n")


def document(body, name="Buoy observations", declaration='<?xml version="1.0" encoding="UTF-8"?>'):
    styles = "".join(
        f"    <Style id=\"{kind}\"><IconStyle><Icon><href>{href}</href></Icon></IconStyle></Style>\n"
        for kind, href in ICONS.items())
    return (f"{declaration}\n"
            "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
            "  <Document>\n"
            f"    <name>{name}</name>\n"
            f"{styles}{body}"
            "  </Document>\n"
            "</kml>\n")


def folder(name, content, indent="    "):
    return f"{indent}<Folder>\n{indent}  <name>{name}</name>\n{content}{indent}</Folder>\n"


def feed():
    moored = (
        placemark("41001", ICONS["moored"], 34.724, -72.317,
                  observation_description("06/07/2019 1950 UTC", FULL_OBSERVATIONS),
                  snippet="East Hatteras") +
        placemark("41002", ICONS["moored"], 31.862, 285.0,
                  observation_description("06/07/2019 1850 UTC", FULL_OBSERVATIONS[:3], upper=True),
                  snippet="South Hatteras", cdata=False) +
        placemark("41003", ICONS["moored"], 30.0, -79.0,
                  "<b>Last Updated:</b> 06/07/2019 1750 UTC<br /><b>No recent data</b><br />"))
    ships = placemark("SHIP", ICONS["ship"], 10.0, 190.0,
                      observation_description("06/07/2019 1800 UTC",
                                              [("Winds", "N (0&#176;) 5 kts"),
                                               ("Air Temperature", "80.1 &#176;F")]))
    nested = folder("Gulf", placemark("42001", ICONS["rig"], 25.9, -89.7,
                                      observation_description("06/07/2019 1900 UTC",
                                                              [("Atmospheric Pressure", "29.98 in")]),
                                      indent="          "),
                    indent="        ")
    stations = (placemark("FWYF1", ICONS["fixed"], 25.59, -80.1,
                          observation_description("06/07/2019 1940 UTC",
                                                  [("Winds", "E (90&#176;) 9.9 kts"),
                                                   ("Dew Point", "71.2 &#176;F")]),
                          indent="        ") + nested)
    tao = placemark("52001", ICONS["tao"], 8.0, -165.0,
                    observation_description("06/07/2019 1200 UTC", [("Water Temperature", "84.0 &#176;F")]))
    tsunami = placemark("21413", ICONS["tsunami"], 30.5, 152.1,
                        '<img src="https://buoys.example/tsunami/21413.png" width="300"><br />')
    unknown = placemark("UNKN1", ICONS["other"], -33.9, 18.4,
                        observation_description("06/07/2019 1930 UTC", [("Tide (ft)", "1.2 ft")]))
    return document(folder("Moored buoys", moored) +
                    folder("Stations", stations) +
                    folder("Ships", ships) + tao + tsunami + unknown)


def long_lines():
    long_observation = "Winds: SW (225&#176;) " + "1" * 30000 + " kts"
    no_colon = "Winds " * 4000
    lines = [("Air Temperature", "70.0 &#176;F")]
    description = observation_description("06/07/2019 1950 UTC", lines)
    description += long_observation + "<br />" + no_colon + "<br />" + "Dew Point: 55.0 &#176;F<br />"
    return document(placemark("LONG1", ICONS["moored"], 1.0, 2.0, description))


def odd_numbers():
    body = "".join(
        placemark(f"N{i}", ICONS["moored"], latitude, longitude,
                  observation_description("13/45/2019 9999 UTC", [("Winds", "SW (99999999999&#176;) 1" + "9" * 400 + " kts")]))
        for i, (latitude, longitude) in enumerate([
            ("95", "540"), ("-95", "-540"), ("abc", "1e308"), ("nan", "inf"),
            ("1e400", "-inf"), ("", "181"), ("12,5", "0x10")]))
    return document(body)


def missing_fields():
    return document(
        "    <Placemark/>\n"
        "    <Placemark><name>ONLYNAME</name></Placemark>\n"
        "    <Placemark><description>01/02/2020 0304 UTC&lt;br /&gt;Winds: N (1&amp;#176;) 2 kts&lt;br /&gt;"
        "</description></Placemark>\n"
        "    <Placemark><description>01/02/2020 0304 UTC<br />Winds: N (1&#176;) 2 kts<br />"
        "</description></Placemark>\n"
        "    <Placemark><Style><IconStyle><Icon></Icon></IconStyle></Style>"
        "<LookAt><latitude>5</latitude></LookAt></Placemark>\n")


def deep_nesting(depth=3000):
    inner = placemark("DEEP", ICONS["ship"], 1.0, 1.0, "")
    return document("<Folder>" * depth + inner + "</Folder>" * depth)


def write(folder_path, name, data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder_path, name), "wb") as stream:
        stream.write(data)


def make_fixtures(target):
    os.makedirs(target, exist_ok=True)
    good = feed()
    write(target, "feed.kml", good)
    write(target, "no_placemarks.kml", document(folder("Empty", "")))
    write(target, "empty.kml", b"")
    write(target, "not_xml.kml", "This is not a KML document.\nWinds: SW (225&#176;) 12.3 kts\n")
    write(target, "binary.kml", bytes(range(256)) * 4)
    write(target, "truncated.kml", good[: len(good) // 2])
    write(target, "unclosed_cdata.kml", good.replace("]]>", ""))
    write(target, "missing_fields.kml", missing_fields())
    write(target, "odd_numbers.kml", odd_numbers())
    write(target, "long_lines.kml", long_lines())
    write(target, "deep_nesting.kml", deep_nesting())
    latin1 = document(placemark("Bah\u00eda Blanca", ICONS["fixed"], -38.7, -62.3, ""),
                      declaration='<?xml version="1.0" encoding="ISO-8859-1"?>')
    write(target, "latin1.kml", latin1.encode("latin-1"))
    utf16 = document(placemark("B\u00f8lgen", ICONS["ship"], 60.0, 5.0, ""),
                     declaration='<?xml version="1.0" encoding="UTF-16"?>')
    write(target, "utf16.kml", b"\xff\xfe" + utf16.encode("utf-16-le"))
    write(target, "bad_utf8.kml", good.encode("utf-8").replace(b"East Hatteras", b"East \xc3\x28\xff Hatteras"))


def make_description_seeds(target):
    os.makedirs(target, exist_ok=True)
    seeds = {
        "full.txt": observation_description("06/07/2019 1950 UTC", FULL_OBSERVATIONS),
        "no_recent.txt": "06/07/2019 1950 UTC<br />No recent data<br />",
        "no_time.txt": "<b>Winds:</b> SW (225&#176;) 12.3 kts<br />",
        "direction_only.txt": "01/01/2020 0000 UTC\nMean Wave Direction: SW (225&#176;)\n",
        "tsunami.txt": '<img src="https://buoys.example/tsunami/21413.png"><br />',
        "blank_lines.txt": "x 12/31/1999 2359 UTC\n\n\nTide: 1 ft\n\nDew Point: -3 &#176;C",
    }
    for name, text in seeds.items():
        write(target, name, text)


def main():
    fixtures = sys.argv[1] if len(sys.argv) > 1 else FIXTURES
    seeds = sys.argv[2] if len(sys.argv) > 2 else SEEDS
    make_fixtures(fixtures)
    make_description_seeds(seeds)


if __name__ == "__main__":
    main()
