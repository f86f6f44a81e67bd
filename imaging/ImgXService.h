#pragma once
// A service object of an image (effects, import, export, text): it keeps no pixels and
// holds no share of its image; the image that makes it passes itself in, and the service
// reaches it through GetImgX for the whole of each call.

class ImgX;

class ImgXService {
public:
    explicit ImgXService(ImgX& owner) : owner_(&owner) {}
    ImgXService(const ImgXService&) = delete;
    ImgXService& operator=(const ImgXService&) = delete;

protected:
    ~ImgXService() = default;
    ImgX& GetImgX() const { return *owner_; }

private:
    ImgX* owner_;
};
