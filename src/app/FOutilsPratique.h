#pragma once

#include <QString>

class TClock;
class TFMain;
class TFrameSource;
class TPassageSource;
class TSoundPlayer;
class TWordOut;

// What the practice windows are given; everything outlives the main window.
struct TServicesPratique
{
    const TClock& Clock;
    TSoundPlayer& Sound;
    TWordOut& Words;
    QString SoundFolder;
    // The program's LapZ link, taken only while the "LapZ" setting is on.
    TPassageSource* LapZ = nullptr;
    // The webcam; without one the webcam lap record is not offered.
    TFrameSource* Webcam = nullptr;
};

// Plugs training and the two lap records into the main window's tool entries: each opens its
// window modally over the main window and frees it when closed. The main window keeps them
// disabled while a heat runs, as they take the LapZ link.
void BranchePratique(TFMain& window, const TServicesPratique& services);
