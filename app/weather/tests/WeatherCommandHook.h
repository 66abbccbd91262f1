#pragma once

class QQmlApplicationEngine;

namespace skelvane::test {

// Lets a test drive the weather map of the running program through its
// standard input, one command a line, and reports every drawn frame on its
// standard output:
//   entity N     activate meteo entity N (as a meteo button does); answers
//                "weather entity N" once the map has taken it
//   isobars 0|1  the isobars setting
//   stop         stop the slide show
//   frame N      stop the slide show and show step N
//   drag press N, drag move N, drag release N
//                the left mouse button pressed, moved or released over
//                step N of the main window's timeline, as a user drags it
//   play         start the slide show
//   slow N       every weather frame takes N ms longer to draw
//   swaps        answers "weather swaps <window frames> frames <weather frames>":
//                the frames the window has shown and the weather frames drawn
//   steps        answers "weather steps asked <step> shown <step>": the step
//                the map's next frame shows and the step on screen
//   grab DIR     from now on, each step the map reports shown is grabbed from
//                the window into DIR/shown-<n>.png and reported as "weather shown
//                <n> step <step> time <time caption> position <timeline step>"
// The map's sign of work: "weather busy 1" when it shows, "weather busy 0" when it goes.
// Each opened file: "weather file opened <steps>"; each frame drawn, and each
// step shown from a frame drawn ahead: "weather frame <count> step <index> view
// <x> <y> <width> <height> <latitude> <longitude> <zoom>", the frames drawn so
// far, the step on screen and the map's place in the window.
void installWeatherCommands(QQmlApplicationEngine& engine);

}  // namespace skelvane::test
