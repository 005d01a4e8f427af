#pragma once
// Shared pieces of the component tests: the forms fixture, pixels of rendered controls, and the
// folder the rendering test writes its pictures to.
#include "testing/control_pixels.h"
#include "testing/forms_fixture.h"

#include "platform/winapi/gdi.h"

#include <QDir>
#include <QImage>
