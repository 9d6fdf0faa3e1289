/*
 * Builds the envelope form's surroundings in the order they depend on each other, stopping at the
 * first step that fails.
 */
#include "support/EnvelopeFormFixture.h"

#include "support/EnvelopeData.h"

bool EnvelopeFormFixture::open()
{
    app = std::make_unique<TestAppFolder>();
    if (!app->openDatabase())
        return false;
    boxes = std::make_unique<RecordingMessageBoxes>();
    if (!addSenderProfile(5, QStringLiteral("Sender"), QStringLiteral("Road"),
                          QStringLiteral("361000")))
        return false;
    form = std::make_unique<FrmPost>();
    if (form->closedOnLoad())
        return false;
    // Drops what loading recorded, so a test sees only messages it caused itself.
    boxes->clear();
    return true;
}

void EnvelopeFormFixture::close()
{
    form.reset();
    boxes.reset();
    app.reset();
}
