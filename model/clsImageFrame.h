#pragma once
// The frame (matting) of one picture element: a colour and a width in twips on every side
// of the picture, one row of tblImageFrame. A width of 0 means no frame.

#include <cstdint>

class clsImageFrame {
public:
    // Reads the row; a Null colour part or width becomes 0, written back.
    void Load(int32_t id);
    int32_t ID() const { return id_; }
    int32_t ImageClipID() const { return imageClipID_; }
    void ImageClipID(int32_t value);
    int16_t Red() const { return red_; }
    void Red(int16_t value);
    int16_t Green() const { return green_; }
    void Green(int16_t value);
    int16_t Blue() const { return blue_; }
    void Blue(int16_t value);
    double Thickness() const { return thickness_; }
    void Thickness(double value);
    // Deletes the frame's row.
    void Delete();

private:
    void GoToMe();

    int32_t id_ = 0;
    int32_t imageClipID_ = 0;
    int16_t red_ = 0, green_ = 0, blue_ = 0;
    double thickness_ = 0.0;
};
