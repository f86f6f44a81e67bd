#pragma once
// A font description: face, size in points, bold, italic. It stores what it is given and
// checks nothing; the printer adjusts it to what it can print (clsVLPrinter::CheckFont).

#include <string>

class clsVLFont {
public:
    const std::string& Name() const { return name_; }
    void Name(const std::string& value) { name_ = value; }
    double Size() const { return size_; }
    void Size(double value) { size_ = value; }
    bool Bold() const { return bold_; }
    void Bold(bool value) { bold_ = value; }
    bool Italic() const { return italic_; }
    void Italic(bool value) { italic_ = value; }
    friend bool operator==(const clsVLFont&, const clsVLFont&) = default;

private:
    std::string name_;
    double size_ = 0.0;
    bool bold_ = false;
    bool italic_ = false;
};
