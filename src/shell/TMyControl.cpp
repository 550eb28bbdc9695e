/*
 * Builds an input area whose sink passes moves, presses and releases straight to the main window's
 * mouse handlers.
 */
#include "TMyControl.h"

#include "TMainForm.h"

namespace discbook {

namespace {

TInputArea::RSink formSink(TMainForm* form)
{
    TInputArea::RSink sink;
    // Each callback keeps the plain form pointer, so the form must outlive the control that holds
    // this sink.
    sink.move = [form](QPoint p, Qt::KeyboardModifiers m) { form->FormMouseMove(p, m); };
    sink.press = [form](Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m) { form->FormMouseDown(b, p, m); };
    sink.release = [form](Qt::MouseButton b, QPoint p, Qt::KeyboardModifiers m) { form->FormMouseUp(b, p, m); };
    return sink;
}

}  // namespace

TMyControl::TMyControl(TMainForm* form, const QRect& rect, const QString& hint)
    : TInputArea(form, rect, hint, formSink(form))
{
}

}  // namespace discbook
