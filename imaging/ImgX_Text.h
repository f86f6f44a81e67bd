#pragma once
// Text drawn onto an image or into a device context. The object keeps one font description
// (face, weight, angle, italic, underline, strike-out) and the antialiasing switch; every
// measuring and drawing works on a copy of it with the height for its point size.
//
// Onto the image the text is drawn white on black into an off-screen bitmap (five times
// larger for point text, four times for boxed text, when antialiasing is on), reduced by
// averaging to a grey mask and blended in the colour with the opacity: one undoable change.
// Into a device context it is drawn directly in the colour, with the context's background.

#include <cstdint>
#include <string>

#include "imaging/ImgXService.h"
#include "platform/gdi/DeviceContext.h"

class ImgX_Text : public ImgXService {
public:
    explicit ImgX_Text(ImgX& owner);

    bool Antialias() const { return antialias_; }
    void SetAntialias(bool NewVal) { antialias_ = NewVal; }
    // Degrees counter-clockwise, kept in tenths of a degree from 0 to 3599.
    float Angle() const;
    void SetAngle(float Degrees);
    // 0 to 9 for the weights 0 (the face's default), 100 ... 900; 4 normal, 7 bold.
    int32_t Weight() const;
    void SetWeight(int32_t NewWeight);
    // At most 31 characters are kept; empty lets the system choose its default face.
    std::string Face() const;
    void SetFace(const std::string& NewFace);
    bool Italic() const { return font_.italic != 0; }
    void SetItalic(bool NewItalicValue) { font_.italic = NewItalicValue ? 1 : 0; }
    bool Underline() const { return font_.underline != 0; }
    void SetUnderline(bool NewUnderlineValue) { font_.underline = NewUnderlineValue ? 1 : 0; }
    bool StrikeThru() const { return font_.strikeOut != 0; }
    void SetStrikeThru(bool NewStrikeThruValue) { font_.strikeOut = NewStrikeThruValue ? 1 : 0; }

    // Size of the text at the point size on the screen. On entry W is the wrap width
    // (0: none); a turned text without wrapping gives the box of the turned text.
    void CalcTextSize(const std::string& Text, float Points, int32_t& W, int32_t& H);
    // Draws the text onto the image with the top-left corner of its box at (X, Y).
    void Draw(int32_t X, int32_t Y, const std::string& Text, float Points, int32_t Color, int32_t Opacity = 100,
              const std::string& UndoText = "");
    // Draws the text into the context so that its box starts at (X, Y); the image is not changed.
    void Render(gdi::DeviceContext& hdc, int32_t X, int32_t Y, const std::string& Text, float Points, int32_t Color);

    // Boxed text, broken between words: Alignment 0 left, 1 centred, 2 right, 3 justified
    // (other values left). A height of 0 or less gives the box no bottom.
    void DrawBound(int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& Text, float Points, int32_t Color,
                   int32_t Alignment = 0, int32_t Opacity = 100, const std::string& UndoText = "");
    // Into a context; a null context draws onto the image as DrawBound with opacity 100.
    void RenderBound(gdi::DeviceContext* hdc, int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& Text,
                     float Points, int32_t Color, int32_t Alignment = 0);

    // A copy of the font description.
    gdi::LogFont f_GetLogFont() const { return font_; }

private:
    struct Extent {
        int32_t r = 0, b = 0;
    };
    struct Placement {
        int32_t dx = 0, dy = 0, boxW = 0, boxH = 0;
    };

    gdi::Font MakeFont(const gdi::DeviceContext& dc, double points) const;
    Extent Measure(gdi::DeviceContext& dc, const std::string& text, double points, int32_t wrapWidth) const;
    Extent MeasureUnturned(const std::string& text, float points, int32_t wrapWidth) const;
    Placement PlaceTurned(int32_t R, int32_t B) const;
    int32_t CheckImageAndColor(int32_t color, const std::string& source);
    void LayTextOnImage(const gdi::DeviceContext& bitmap, int32_t k, int32_t layerW, int32_t layerH, int32_t x,
                        int32_t y, int32_t color, int32_t opacity, const std::string& source,
                        const std::string& undoText);
    void BoundText(gdi::DeviceContext* hdc, int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& text,
                   float points, int32_t color, int32_t alignment, int32_t opacity, const std::string& undoText);
    static void JustifiedLayout(gdi::DeviceContext& dc, const std::string& text, const gdi::Rect& rect);

    gdi::LogFont font_;
    bool antialias_ = true;
};
