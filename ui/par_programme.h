// SPDX-License-Identifier: GPL-3.0-or-later
// Marks a change of the list's selection as the program's own, not the user's.
#pragma once

// While it lives, `drapeau` holds true, so that the list's click reaction does not run; after,
// it holds what it held before, so that the marks nest.
class ParProgramme {
public:
    explicit ParProgramme(bool& drapeau)
        : drapeau_(drapeau)
        , avant_(drapeau) {
        drapeau_ = true;
    }
    ~ParProgramme() { drapeau_ = avant_; }
    ParProgramme(const ParProgramme&) = delete;
    ParProgramme& operator=(const ParProgramme&) = delete;

private:
    bool& drapeau_;
    bool avant_;
};
