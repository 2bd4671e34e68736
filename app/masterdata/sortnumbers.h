#pragma once

namespace dv {

class View;

// Renumbers the sort numbers `Sorsz` of the window types: the i-th type in the view's current order
// (from 0) gets start + i x step; a step of 0 counts as 1. Runs in one transaction; the view goes to its
// first row afterwards.
class SortNumbers {
public:
    static void renumber(View& tipus, int start, int step);
};

} // namespace dv
