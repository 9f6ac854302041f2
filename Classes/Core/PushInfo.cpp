/*
 * Writes the record's two push flags under their keys and reads them back; reading accepts every
 * record, taking each flag as the unarchiver decodes it.
 */
#include "Core/PushInfo.h"

void PushInfo::encodeWithCoder(ns::KeyedArchiver& coder) const {
    coder.encodeBool(isPushOpened_, kPushInfoPushOpenedKey);
    coder.encodeBool(shouldRequest_, kPushInfoShouldRequestKey);
}

bool PushInfo::initWithCoder(const ns::KeyedUnarchiver& coder) {
    isPushOpened_ = coder.decodeBoolForKey(kPushInfoPushOpenedKey);
    shouldRequest_ = coder.decodeBoolForKey(kPushInfoShouldRequestKey);
    return true;
}
