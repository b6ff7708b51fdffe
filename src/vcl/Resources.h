// What the program asks of the system's memory and threads, set up before the application object.
#pragma once

namespace vcl {

// Large blocks (a listing's text, the memo's block table) go back to the
// system when they are freed, so the peak stays that of one listing however
// many follow. Without this the C library raises its threshold for such
// blocks after the first is freed and keeps later ones in the heap. And all
// threads share one heap, so that no thread reserves address space of its own.
void ReturnLargeBlocksWhenFreed();

// Qt paints with threads of its own and waits for them; when one cannot
// start (too little address space under a memory limit) the window would stay
// black and deaf. From now on that ends the program at once with one line on
// stderr and the exit code 1.
void EndIfQtCannotStartItsThreads();

} // namespace vcl
