#pragma once
// The account record: fifteen texts, none when absent. A non-empty userId means somebody is logged in.
//
// Archived (utemp.plist) as class "User" with each present text under its key. The password is never
// archived, filled or sent; the external account's token is read from an archive that has it but never
// written, so it lives in memory only.
//
// Sequence: filled on one thread before it is shared; UserManager never changes a shared record (a change
// swaps in a new one), so any thread reads it without a lock.

#include <optional>
#include <string>

#include "Foundation/KeyedArchiver.h"
#include "Foundation/KeyedUnarchiver.h"
#include "Foundation/Object.h"

class User : public ns::Object {
public:
    using Text = std::optional<std::string>;

    std::string className() const override { return "User"; }

    const Text& userId() const { return userId_; }
    void setUserId(Text value) { userId_ = std::move(value); }
    const Text& userName() const { return userName_; }
    void setUserName(Text value) { userName_ = std::move(value); }
    const Text& gender() const { return gender_; }
    void setGender(Text value) { gender_ = std::move(value); }
    const Text& lastName() const { return lastName_; }
    void setLastName(Text value) { lastName_ = std::move(value); }
    const Text& job() const { return job_; }
    void setJob(Text value) { job_ = std::move(value); }
    const Text& email() const { return email_; }
    void setEmail(Text value) { email_ = std::move(value); }
    const Text& sign() const { return sign_; }
    void setSign(Text value) { sign_ = std::move(value); }
    const Text& avatar() const { return avatar_; }
    void setAvatar(Text value) { avatar_ = std::move(value); }
    const Text& password() const { return password_; }
    void setPassword(Text value) { password_ = std::move(value); }
    const Text& city() const { return city_; }
    void setCity(Text value) { city_ = std::move(value); }
    const Text& age() const { return age_; }
    void setAge(Text value) { age_ = std::move(value); }
    const Text& tel() const { return tel_; }
    void setTel(Text value) { tel_ = std::move(value); }
    const Text& thirdUserId() const { return thirdUserId_; }
    void setThirdUserId(Text value) { thirdUserId_ = std::move(value); }
    const Text& thirdToken() const { return thirdToken_; }
    void setThirdToken(Text value) { thirdToken_ = std::move(value); }
    const Text& thirdType() const { return thirdType_; }
    void setThirdType(Text value) { thirdType_ = std::move(value); }

    // The name the personal centre shows: userName when it has a character, else tel (none when both are
    // missing).
    Text displayName() const;

    void encodeWithCoder(ns::KeyedArchiver& coder) const override;
    bool initWithCoder(const ns::KeyedUnarchiver& coder) override;

private:
    Text userId_;
    Text userName_;
    Text gender_;
    Text lastName_;
    Text job_;
    Text email_;
    Text sign_;
    Text avatar_;
    Text password_;
    Text city_;
    Text age_;
    Text tel_;
    Text thirdUserId_;
    Text thirdToken_;
    Text thirdType_;
};

using UserPtr = std::shared_ptr<User>;
