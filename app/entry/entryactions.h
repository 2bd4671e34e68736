#pragma once

#include <QString>

namespace dv {

// What a rule may do besides writing plain state: change a choice as the user's click would
// (running that control's handler), and tell the user something. Setting a choice to the value
// it already has triggers nothing.
class EntryActions {
public:
    virtual ~EntryActions() = default;

    // A changed hinge, material or direction starts a full rule pass at once.
    virtual void chooseHinge(int index) = 0;
    virtual void chooseMaterial(int index) = 0;
    virtual void chooseDirection(int index) = 0;
    // A changed colour runs the colour rule.
    virtual void chooseColour(int index) = 0;
    // A changed rod-lock option runs the rod-lock click handler.
    virtual void setRodLock3(bool checked) = 0;
    virtual void setRodLock15(bool checked) = 0;
    // A changed TS option runs the hinge-kind rule.
    virtual void setTs(bool checked) = 0;
    // The Eckband option has no click handler.
    virtual void setEckband(bool checked) = 0;
    virtual void inform(const QString& message) = 0;
};

} // namespace dv
