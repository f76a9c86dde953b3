// The mouse cursor in desktop (screen) coordinates: read, move and hide.
#pragma once

struct TPoint {
    int X = 0;
    int Y = 0;
};

TPoint GetCursorScreenPos();
void SetCursorScreenPos(int x, int y);
// Shows or hides the cursor while it is over the program's windows.
void ShowMouseCursor(bool visible);
