/*
 * Each drawing call appends one TCanvasCall to Calls with the operation, its own arguments and
 * copies of the brush, pen, font and background mode in force at that moment. Text metrics come
 * from the font's pixel size alone.
 */
#include "platform/RecordingCanvas.h"

namespace qn {

// The reference points into Calls and is valid only until the next emplace_back, so each caller
// fills in its arguments before recording again.
TCanvasCall& TRecordingCanvas::Record(TCanvasOp op) {
    TCanvasCall& call = Calls.emplace_back();
    call.Op = op;
    call.Brush = Brush;
    call.Pen = Pen;
    call.Font = Font;
    call.BackgroundMode = BackgroundMode();
    return call;
}

void TRecordingCanvas::FillRect(const TRect& r) {
    Record(TCanvasOp::FillRect).Rect = r;
}

void TRecordingCanvas::Rectangle(const TRect& r) {
    Record(TCanvasOp::Rectangle).Rect = r;
}

void TRecordingCanvas::Polygon(std::span<const TPoint> points) {
    Record(TCanvasOp::Polygon).Points.assign(points.begin(), points.end());
}

void TRecordingCanvas::DrawLine(TPoint from, TPoint to) {
    Record(TCanvasOp::Line).Points = {from, to};
}

void TRecordingCanvas::TextOut(int x, int y, std::u16string_view text) {
    TCanvasCall& call = Record(TCanvasOp::TextOut);
    call.At = {x, y};
    call.Text = text;
}

void TRecordingCanvas::TextRect(const TRect& r, int x, int y, std::u16string_view text) {
    TCanvasCall& call = Record(TCanvasOp::TextRect);
    call.Rect = r;
    call.At = {x, y};
    call.Text = text;
}

int TRecordingCanvas::TextWidth(std::u16string_view text) {
    // The size counts UTF-16 units: a 13-pixel font gives (13 + 1) / 2 = 7 pixels per unit, so a
    // five-unit text is 35 pixels wide.
    return int(text.size()) * ((FontPixelSize() + 1) / 2);
}

int TRecordingCanvas::TextHeight(std::u16string_view) {
    const int size = FontPixelSize();
    // A 12-pixel font gives 12 + 3 = 15.
    return size + size / 4;
}

} // namespace qn
