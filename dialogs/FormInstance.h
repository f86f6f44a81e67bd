#pragma once
// The one instance of a form. Touching it makes the window, which loads it (its constructor
// is its load); Unload deletes it, so the next touch loads afresh. A form is unloaded by
// whoever its use says: the caller after reading the answer, or the fatal path.

#include <memory>

template <class Form>
class FormInstance {
public:
    static Form& Get()
    {
        if (!form_)
            form_ = std::make_unique<Form>();
        return *form_;
    }
    static bool Loaded() { return form_ != nullptr; }
    static void Unload() { form_.reset(); }

private:
    static inline std::unique_ptr<Form> form_;
};
