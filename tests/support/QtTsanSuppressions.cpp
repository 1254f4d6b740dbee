// ThreadSanitizer reads these when the tests are built with it; other builds never call the function.
//
// Qt is not built with ThreadSanitizer and its locks wait on a futex that the checker cannot see,
// so the memory Qt hands between its own threads (the pooled threads that convert and scale the
// GUI's images, the file dialog's gatherer thread, the session bus's) looks raced. Those reports
// are all made in memory functions (new, delete, malloc, realloc, memcpy, memmove) that Qt Core, Qt
// Gui, Qt D-Bus and libdbus call themselves, or GLib's allocator calls for the event loops of those
// threads, or in the allocation counter that stands in for new and delete in the display's tests;
// only those calls are ignored. Every read and write in our own code stays checked, whatever thread
// or stack it is on: our work reaches the GUI thread under GuiCallQueue's own mutex, which the
// checker sees (tests/platform/ui/qt/GuiCallQueueTest.cpp shows that a race through it is still
// reported).
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the name TSan looks up
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6DBus.so.6\n"
           "called_from_lib:libdbus-1.so.3\n"
           "race:AllocationCounter.cpp\n"
           "called_from_lib:libglib-2.0.so.0\n";
}
