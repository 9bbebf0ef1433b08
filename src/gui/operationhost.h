#pragma once

#include "image/chips.h"
#include "image/imagebuffer.h"
#include "image/imagesource.h"
#include "operations/steps.h"
#include "settings/options.h"

#include <QPoint>

namespace at89::gui {
class MessagePresenter;
} // namespace at89::gui
namespace at89::operations {
class PacedRun;
} // namespace at89::operations
namespace at89::link {
class Programmer;
} // namespace at89::link

namespace at89::gui {

// What the operation dialogs work on, lent by the window that opens them: the programmer and its
// paced programming run, the image buffer, the chip list's selection, the options, and the
// main window's own parts that follow a read.
class OperationHost {
public:
    virtual ~OperationHost() = default;

    virtual link::Programmer& programmer() = 0;
    virtual operations::PacedRun& pacedRun() = 0;
    virtual image::ImageBuffer& image() = 0;
    // The file the image holds, or nullptr when it holds none (at start, after a read).
    virtual const image::ImageSource* imageSource() const = 0;
    // The selected chip, or nullptr with no selection.
    virtual const image::ChipInfo* selectedChip() const = 0;
    virtual MessagePresenter& messages() = 0;
    // Where the main window stands: the dialogs open beside it.
    virtual QPoint mainWindowPosition() const = 0;

    // The image was read from the chip (in full, in part, or cut by a lost line): the hex view
    // and the checksum show it, and the stop address the last one that arrived (-1: none did).
    virtual void showReadImage(int lastAddress) = 0;
    // The options as the lock-bit / automatic dialog leaves them; they are saved with the other
    // settings. Raises AppError when the save fails.
    virtual void storeOptions(const settings::Options& options) = 0;
};

} // namespace at89::gui
