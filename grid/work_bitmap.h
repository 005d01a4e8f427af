#pragma once
// The one off-screen bitmap that every grid's text writers draw through (text on a background
// the device cannot show solid, and word-wrapped text). It exists while it has users: each grid
// holds it for its life, and each writer for the length of its call, so a writer used with no
// grid alive still has one.
class TBitmap;
struct TRect;

// Creates the bitmap for the first user.
void AcquireWorkBitmap();
// Frees the bitmap when the last user leaves.
void ReleaseWorkBitmap();
// The shared bitmap; nullptr while it has no user.
TBitmap* WorkBitmap();
int WorkBitmapUsers();

// One use of the bitmap for one drawing: acquires it, grows it to at least the rectangle's size
// (it never shrinks) and locks its canvas; the destructor unlocks and releases, also on failure.
class TWorkBitmapUse {
public:
    explicit TWorkBitmapUse(const TRect& Rect);
    ~TWorkBitmapUse();
    TWorkBitmapUse(const TWorkBitmapUse&) = delete;
    TWorkBitmapUse& operator=(const TWorkBitmapUse&) = delete;

    TBitmap* Bitmap() const;
};
