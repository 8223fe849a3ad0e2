#pragma once
// File name of the video player library beside the program.
inline constexpr const char* kVideoPlayerLibraryName = "QXVideoPlayerDX.so";
