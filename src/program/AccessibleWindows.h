#pragma once

// What assistive technology meets first: the program's windows that are on screen. Qt lists every
// top-level window it holds, shown or not, among them the offscreen window that Qt Quick renders each web
// page's view into (named "Offscreen"); a screen reader walking them would read pages twice and windows the
// user cannot see. Run once the application exists; running it again does nothing more.
void installShownWindowsAccessibility();
