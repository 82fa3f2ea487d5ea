#pragma once

// Call first in main, before any thread starts. A start touches some megabytes of fresh heap, a page
// fault per 4 KB page, and faults are dear in a virtual machine: the heap is made to grow in large steps
// that the system may back with large pages, and blocks up to the step's size come from it.
void PrepareHeap();

// Gives the heap's free memory back to the system. The heap keeps what a large list freed for the next
// one (DbQuery); once the window that held it is closed, nothing may come to use it soon.
void ReturnFreedMemory();

// The same once the program's loop runs again and afterMs have passed, once however often it is asked
// before then: after work that freed much (a long run with its bar, a big window closed).
void ReturnFreedMemorySoon(int afterMs = 0);

// Puts off a return asked for but not yet done, while new work starts that will take the free memory up
// again; that work's end asks anew.
void HoldFreedMemory();
