#include "output/modUtilities.h"

#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Import.h"
#include "imaging/clsByteArrayImage.h"
#include "platform/print/VLPrint.h"

namespace {

// A file the program cannot run without is gone: say so and end.
void EndForMissingGraphic(const std::string& path)
{
    ShowMessageBox("Velmora Error Message",
                   "The graphic file '" + path + "' is required for "
                   "this program to run, but it is not present. Re-install the program to restore it.");
    if (GetFrameServices().endProgram)
        GetFrameServices().endProgram();
    EndProcessAtOnce(1);
}

}  // namespace

void LoadProgramImgX(const std::string& fileName, ImgX& image)
{
    Traced("modUtilities.LoadProgramImgX", [&] {
        const std::string path = ProgramFolder() + "/ProgramGraphics/" + fileName;
        if (!FileExists(path))
            EndForMissingGraphic(path);
        image.Import().FromFile(path, 1, "");
    });
}

void RegisterProgramGraphicLoader()
{
    clsByteArrayImage::SetProgramGraphicLoader(LoadProgramImgX);
}

bool TestWMFDimensions(const std::string& path, int32_t& width, int32_t& height)
{
    return Traced("modUtilities.TestWMFDimensions", [&] {
        if (!FileExists(path))
            EndForMissingGraphic(path);
        ImgX image;
        try {
            image.Import().FromFile(path, 1, "");
        } catch (const VLError&) {
            return false;
        }
        width = image.Width();
        height = image.Height();
        return true;
    });
}

bool PrintDLLPresent()
{
    try {
        vlprint::VLPrinterDC();
        return true;
    } catch (...) {
        return false;
    }
}
