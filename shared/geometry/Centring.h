#pragma once
// Where a span starts when it is centred in another: a window on the screen
// or over its owner, a picture in its frame. Negative where the inner span
// is the longer; the division truncates toward zero.

constexpr int CentredStart(int outer, int inner) { return (outer - inner) / 2; }
