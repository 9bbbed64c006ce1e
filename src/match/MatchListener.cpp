/*
 * Starts every match with a listener that ignores all calls.
 */
#include "match/MatchListener.h"

namespace {
MatchListener silent;
}

MatchListener* MatchListener::current_ = &silent;

void MatchListener::Set(MatchListener* listener) { current_ = listener ? listener : &silent; }
