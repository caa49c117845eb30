#pragma once

// Camera RAW files through LibRaw: which of the camera makers' formats the
// installed LibRaw reads. The pictures themselves are RawPicture.
namespace RawReader {

// Whether the installed LibRaw reads the format named: null for the formats
// every build reads, "X3F" for Sigma's, which needs LibRaw built with x3ftools.
bool hasDecoder(const char *format);

// The EXIF orientation (1..8) that turns a picture stored as the sensor saw it
// upright, from LibRaw's flip bits (1 mirrors left-right, 2 top-bottom,
// 4 swaps the axes first).
int orientationOfFlip(int flip);

} // namespace RawReader
