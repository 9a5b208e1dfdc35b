/*
 * Ties a frame source to the motion analysis for this object's lifetime; the callback is set
 * before opening and cleared only after closing.
 */
#include "devices/UWebcam.h"

#include "support/USettings.h"

TWebcam::TWebcam(TFrameSource& source, const TClock& clock)
    : source_(source)
    , analyse_(clock)
{
    source_.OnFrame = [this](const QImage& frame) {
        analyse_.Frame(frame);
        if (OnFrameAnalysed)
            OnFrameAnalysed();
    };
    source_.SetDriverIndex(Settings().WebcamIndex);
    source_.SetDriverOpen(true);
}

TWebcam::~TWebcam()
{
    source_.SetDriverOpen(false);
    source_.OnFrame = nullptr;
}
