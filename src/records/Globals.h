#pragma once
// Process-wide values of the record operations.

// 1 once the customer picker was opened in the catering module: customer fields then list members.
inline long CustomerIsMember = 0;
