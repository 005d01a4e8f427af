#pragma once
// GDI routines shared by the bench program's components: bevels on chosen edges, monochrome masks
// (built by blits or straight from the pixels), painting a colour through a mask, a grey copy and
// a device-independent copy of a bitmap.
#include "platform/forms/bitmap.h"

#include <vector>

// Edge bits of DrawBevelEdges and of the edge panel's BevelEdges.
enum : int { abeLeft = 1, abeTop = 2, abeRight = 4, abeBottom = 8, abeAll = 15 };

// Draws Width rings of a bevel on the chosen edges and leaves Rect as the area inside it.
void DrawBevelEdges(TCanvas* Canvas, TRect& Rect, TColor TopLeft, TColor BottomRight, int Width,
                    int Edges);

// Replaces every pixel by its red byte repeated in all three channels.
void MakeGreyBitmap(TBitmap* Bitmap);

// Makes Mask a monochrome bitmap of Size that is white where the pixel of Source's Rect has any of
// Colors, through one blit per colour.
void MakeColorMask(TBitmap* Mask, TBitmap* Source, const TRect& Rect,
                   const std::vector<TColor>& Colors, TSize Size);

// As MakeColorMask, but from the 32-bit pixels read once. A colour of -1 stands for the colour of
// the source's bottom-left pixel. Only the part of Rect that lies inside Source is read; mask
// pixels outside it stay black.
void MakeMonoMask32(TBitmap* Mask, TBitmap* Source, const TRect& Rect,
                    const std::vector<TColor>& Colors, TSize Size);

// The byte length of one row of a monochrome mask of Width pixels (padded to 32 bits).
int MonoMaskStride(int Width);

// Paints Color into Dest at Pos where Mask is white; the rest of Dest stays.
void PaintThroughMask(TBitmap* Mask, TBitmap* Dest, TPoint Pos, TColor Color, TSize Size);

// A copy of Bitmap's pixels through their device-independent rows; the caller owns it.
std::unique_ptr<TBitmap> CopyBitmapDeviceIndependent(TBitmap* Bitmap);

// The raster operation that paints the brush where the source is white and keeps the destination
// where it is black (with text colour black and background white).
constexpr DWORD ROP_PaintThroughMask = 0x00E20746;
// The raster operation that keeps the destination only where the source is black.
constexpr DWORD ROP_DestAndNotSource = 0x00220326;
