/*
 * Counts the users of one bitmap: the step from 0 to 1 creates it and the step back to 0 frees it,
 * so a pointer from WorkBitmap lasts only while a user remains.
 */
#include "grid/work_bitmap.h"

#include "platform/forms/bitmap.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<TBitmap> SharedBitmap;
int SharedBitmapUsers = 0;

} // namespace

void AcquireWorkBitmap()
{
    if (SharedBitmapUsers == 0)
        SharedBitmap = std::make_unique<TBitmap>();
    ++SharedBitmapUsers;
}

void ReleaseWorkBitmap()
{
    if (SharedBitmapUsers == 0)
        return;
    if (--SharedBitmapUsers == 0)
        SharedBitmap.reset();
}

TBitmap* WorkBitmap()
{
    return SharedBitmap.get();
}

int WorkBitmapUsers()
{
    return SharedBitmapUsers;
}

TWorkBitmapUse::TWorkBitmapUse(const TRect& Rect)
{
    AcquireWorkBitmap();
    TBitmap* bitmap = Bitmap();
    // Each side grows on its own: a 100 x 50 bitmap asked for 80 x 70 becomes 100 x 70.
    bitmap->SetSize(std::max(bitmap->GetWidth(), int(Rect.Width())),
                    std::max(bitmap->GetHeight(), int(Rect.Height())));
    bitmap->GetCanvas()->Lock();
}

TWorkBitmapUse::~TWorkBitmapUse()
{
    Bitmap()->GetCanvas()->Unlock();
    ReleaseWorkBitmap();
}

TBitmap* TWorkBitmapUse::Bitmap() const
{
    return WorkBitmap();
}
