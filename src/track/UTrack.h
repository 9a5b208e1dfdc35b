#pragma once

#include "support/Lst_.h"
#include "support/Mem_.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <stdexcept>

// A track drawing: a closed centre line through control points, each carrying the track width
// there. Every length is in whole centimetres; the view size converts them to pixels.

// Raised when a ".trk" file cannot be read or written; the track in memory is left as it was.
class ETrackFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TCurvPoint : public TMemObject
{
public:
    static constexpr std::int32_t DefaultWidth = 90;

    TCurvPoint(std::int32_t x, std::int32_t y, std::int32_t width = DefaultWidth)
        : x(x)
        , y(y)
        , width(width)
    {
    }

    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
};

using TLstCurvPoints = TLstObject<TCurvPoint>;

// Grid step of the snapping, centimetres.
constexpr std::int32_t SnapStep = 25;
// Next multiple of the snapping step strictly above the value (a multiple moves up one step).
std::int32_t SnapToStep(std::int32_t value);

class TTracer : public TMemObject
{
public:
    static constexpr std::int32_t DefaultSizeX = 1000;
    static constexpr std::int32_t DefaultSizeY = 600;

    // The grass pattern is read from that bitmap file; a flat green stands in when it is missing.
    explicit TTracer(const QString& grassFile);

    // Set by every edit of the points (insert, delete, width, drag); cleared by saving, loading
    // and resetting, after which the track is what its file (or the default) holds.
    bool IsModified() const { return modified_; }
    void MarkModified() { modified_ = true; }
    void SetSize(std::int32_t sizeX, std::int32_t sizeY);
    QSize GetSize() const { return {sizeX_, sizeY_}; }
    // A size below one pixel is made one pixel.
    void SetViewSize(int width, int height);
    QSize ViewSize() const { return surface_.size(); }

    const TLstCurvPoints& Points() const { return points_; }
    int Selected() const { return selected_; }
    bool IsDragging() const { return dragging_; }
    QPoint SelectedPosition() const;

    void ShowGrid(bool on) { showGrid_ = on; }
    void SnapToGrid(bool on) { snapToGrid_ = on; }
    void ShowKerbs(bool on) { showKerbs_ = on; }
    void ShowTexture(bool on) { showTexture_ = on; }
    void ShowSelection(bool on) { showSelection_ = on; }

    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }
    std::int32_t DefaultWidth() const { return defaultWidth_; }
    void SetDefaultWidth(std::int32_t width) { defaultWidth_ = width; }

    QImage& Grass() { return grass_; }
    const QImage& Surface() const { return surface_; }

    void Reset();
    void MouseDown(Qt::MouseButton button, int px, int py);
    bool MouseMove(int px, int py);
    void MouseUp() { dragging_ = false; }
    void DeleteSelected();
    void NarrowSelected();
    void WidenSelected();
    std::int64_t TrackLength() const;

    // A path that does not exist changes nothing; a file that cannot be read or holds no valid
    // track raises ETrackFileError and changes nothing either.
    void LoadFromFile(const QString& path);
    void SaveToFile(const QString& path);

    void Render(QImage& picture);

    // Conversions between centimetres and pixels of the view (snapping applies to positions
    // converted from pixels when it is on).
    QPoint ToPixels(std::int32_t x, std::int32_t y) const;
    int LengthToPixels(qint64 length) const;
    QPoint ToCentimetres(int px, int py) const;

private:
    void LoadGrass(const QString& grassFile);

    bool modified_ = false;
    std::int32_t sizeX_ = DefaultSizeX;
    std::int32_t sizeY_ = DefaultSizeY;
    TLstCurvPoints points_;
    int selected_ = -1;
    bool dragging_ = false;
    bool showGrid_ = true;
    bool showKerbs_ = false;
    bool showTexture_ = false;
    bool showSelection_ = false;
    bool snapToGrid_ = true;
    QString fileName_;
    std::int32_t defaultWidth_ = TCurvPoint::DefaultWidth;
    QImage surface_;
    QImage grass_;
};

// What the track builder window works with; every operation is the tracer's.
class TTrack : public TMemObject
{
public:
    explicit TTrack(const QString& grassFile = DefaultGrassFile())
        : tracer_(grassFile)
    {
    }

    // "herbe.bmp" of the files shipped with the program.
    static QString DefaultGrassFile();

    TTracer& Tracer() { return tracer_; }
    const TTracer& Tracer() const { return tracer_; }

    bool IsModified() const { return tracer_.IsModified(); }
    void MarkModified() { tracer_.MarkModified(); }
    void SetSize(std::int32_t sizeX, std::int32_t sizeY) { tracer_.SetSize(sizeX, sizeY); }
    QSize GetSize() const { return tracer_.GetSize(); }
    void SetViewSize(int width, int height) { tracer_.SetViewSize(width, height); }
    void Render(QImage& picture) { tracer_.Render(picture); }
    void MouseDown(Qt::MouseButton button, int px, int py) { tracer_.MouseDown(button, px, py); }
    bool MouseMove(int px, int py) { return tracer_.MouseMove(px, py); }
    void MouseUp() { tracer_.MouseUp(); }
    void LoadFromFile(const QString& path) { tracer_.LoadFromFile(path); }
    void SaveToFile(const QString& path) { tracer_.SaveToFile(path); }
    void DeleteSelected() { tracer_.DeleteSelected(); }
    std::int64_t TrackLength() const { return tracer_.TrackLength(); }
    void Reset() { tracer_.Reset(); }
    void ShowGrid(bool on) { tracer_.ShowGrid(on); }
    void SnapToGrid(bool on) { tracer_.SnapToGrid(on); }
    void ShowKerbs(bool on) { tracer_.ShowKerbs(on); }
    void ShowTexture(bool on) { tracer_.ShowTexture(on); }
    void ShowSelection(bool on) { tracer_.ShowSelection(on); }
    QPoint SelectedPosition() const { return tracer_.SelectedPosition(); }
    const QString& FileName() const { return tracer_.FileName(); }
    void SetFileName(const QString& fileName) { tracer_.SetFileName(fileName); }
    void SetDefaultWidth(std::int32_t width) { tracer_.SetDefaultWidth(width); }
    void NarrowSelected() { tracer_.NarrowSelected(); }
    void WidenSelected() { tracer_.WidenSelected(); }
    QImage& Grass() { return tracer_.Grass(); }

private:
    TTracer tracer_;
};
