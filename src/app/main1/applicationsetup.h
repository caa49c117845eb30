#pragma once

// What the program sets on the application object before its window is made:
// its name and its style.
void SetUpApplication();
