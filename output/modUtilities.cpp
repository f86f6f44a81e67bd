#include "output/modUtilities.h"

#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Import.h"
#include "imaging/clsByteArrayImage.h"

void LoadProgramImgX(const std::string& fileName, ImgX& image)
{
    Traced("modUtilities.LoadProgramImgX", [&] {
        const std::string path = ProgramFolder() + "/ProgramGraphics/" + fileName;
        if (!FileExists(path)) {
            ShowMessageBox("Velmora Error Message",
                           "The graphic file '" + path + "' is required for "
                           "this program to run, but it is not present. Re-install the program to restore it.");
            if (GetFrameServices().endProgram)
                GetFrameServices().endProgram();
            EndProcessAtOnce(1);
        }
        image.Import().FromFile(path, 1, "");
    });
}

void RegisterProgramGraphicLoader()
{
    clsByteArrayImage::SetProgramGraphicLoader(LoadProgramImgX);
}
