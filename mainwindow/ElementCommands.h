#pragma once
// The picture window's commands on the element whose hit label was right-clicked last:
// duplicate it, delete it, or point a picture at another file, on the screen page of the
// picture window they are handed. They do not redraw (the popup menu that runs them does).

#include <cstdint>
#include <string>

class PictureWindowInterface;

// Copies the element as the new top element and selects only the copy; a picture only while
// the page holds fewer than the most pictures a page may hold (else the limit is explained).
void DuplicatePageElement(PictureWindowInterface& window, int32_t clickIndex);
// Deletes the element without a question.
void DeleteRightClickedElement(PictureWindowInterface& window, int32_t clickIndex);
// The open dialog "Change the selected photo"; the chosen file goes to ChangePicture.
void CommonDialogChangeImage(PictureWindowInterface& window, int32_t clickIndex);
// Points the picture at the file, reusing the source row of the same folder and name, when
// the name and folder can be stored and the file is a usable picture; crop, size, turns,
// effects, shape and frame are kept.
void ChangePicture(PictureWindowInterface& window, int32_t clickIndex, const std::string& path);
