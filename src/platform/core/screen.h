#pragma once
// The size of the screen in pixels (a portrait phone unless the front end says otherwise).

namespace platform::Screen {
int width();
int height();
void setSize(int w, int h);
}  // namespace platform::Screen
