// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Marks, for as long as it lives, that the selection is being changed by the program itself, so
// the list's click reaction does not run.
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
