#pragma once

#include "6-envelope/ui/FrmPost.h"
#include "support/TestAppFolder.h"
#include "support/TestServices.h"

#include <memory>

// Where the print settings, preview and calibration tests start: a fresh
// program folder and database, message boxes recorded, a sender profile on the
// DL type (5: Sender, Road, 361000) and the envelope form open on it, with no
// message shown yet.
struct EnvelopeFormFixture
{
    std::unique_ptr<TestAppFolder> app;
    std::unique_ptr<RecordingMessageBoxes> boxes;
    std::unique_ptr<FrmPost> form;

    // False when the database or the form did not open.
    bool open();
    // The form first, then the message boxes and the folder.
    void close();
};
