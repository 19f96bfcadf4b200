#pragma once
// The visible page on the page's canvas, and the mouse driver's arrow on the canvas laid over it.
namespace web_host {

// False when the page has no canvas to draw on.
bool OpenScreen();
void CloseScreen();

// Draws what changed since the last present: the rows of the picture that differ, and the arrow when it
// moved, appeared or went. Cheap when nothing changed.
void Present();

}  // namespace web_host
