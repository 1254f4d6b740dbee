// ThreadSanitizer reads these when the tests are built with it; other builds never call the function.
//
// Qt is not built with ThreadSanitizer, and its locks wait on a futex that it cannot see, so Qt's own
// hand-overs between threads look like races: a functor queued to the GUI thread with
// QMetaObject::invokeMethod, and the memory that Qt's pooled threads allocate, copy or free for the
// GUI thread's images (through GLib's allocator too). Those reports are all made inside Qt's libraries
// (allocation and copy calls); plain reads and writes in our own code are still checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:invokeMethod\n"
           "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Widgets.so.6\n"
           "called_from_lib:libglib-2.0.so.0\n";
}
