#pragma once

#include <utility>

#include "AssignTextureCoordinates.h"

/// Stands in for the dialog when the job runs from the command line: the
/// values come from the parsed arguments, and ending with OK is only noted.
class CCommandLineDialog : public CTextureJobDialog {
public:
    explicit CCommandLineDialog(TextureJobMembers members) : members_(std::move(members)) {}

    /// The arguments were read and checked before the job started.
    int UpdateData(int /*saveAndValidate*/) override { return 1; }
    TextureJobMembers JobMembers() const override { return members_; }
    void EndDialogOK() override { endedOK_ = true; }

    bool EndedOK() const { return endedOK_; }

private:
    TextureJobMembers members_;
    bool endedOK_ = false;
};
