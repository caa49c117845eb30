#pragma once

// What the program sets on the application object before its window is made:
// its name, style, launcher name and icon.
void SetUpApplication();
