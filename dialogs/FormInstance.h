#pragma once
// The one instance of a form. Touching it makes the window, which loads it (its constructor
// is its load); Unload deletes it, so the next touch loads afresh. A form is unloaded by
// whoever its use says: the caller after reading the answer, or the fatal path.

#include <QCoreApplication>
#include <memory>

template <class Form>
class FormInstance {
public:
    static Form& Get()
    {
        if (!holder_.form)
            holder_.form = std::make_unique<Form>();
        return *holder_.form;
    }
    static bool Loaded() { return holder_.form != nullptr; }
    static void Unload() { holder_.form.reset(); }

private:
    // A form still loaded when the process ends is let go with the process: once the
    // application object is gone a window cannot be deleted.
    struct Holder {
        std::unique_ptr<Form> form;
        ~Holder()
        {
            if (!QCoreApplication::instance())
                (void)form.release();
        }
    };
    static inline Holder holder_;
};
