#pragma once

#include "devices/UFrameSource.h"
#include "devices/UWebcamAnalyse.h"

#include <functional>

// The webcam detection while its window is open: the capture device of the "WebcamIndex"
// setting feeding the motion analysis. Closing it closes the device.
class TWebcam
{
public:
    // The source and the clock outlive the webcam.
    TWebcam(TFrameSource& source, const TClock& clock);
    TWebcam(const TWebcam&) = delete;
    TWebcam& operator=(const TWebcam&) = delete;
    ~TWebcam();

    // Called after each frame has been analysed, to show the picture.
    std::function<void()> OnFrameAnalysed;

    TWebcamAnalyse& Analyse() { return analyse_; }
    const TWebcamAnalyse& Analyse() const { return analyse_; }

private:
    TFrameSource& source_;
    TWebcamAnalyse analyse_;
};
