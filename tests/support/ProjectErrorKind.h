#pragma once
// The kind of the project codec error a call raises; a failure when it raises none.

#include "project/ProjectCodec.h"

#include <gtest/gtest.h>

#include <functional>

namespace nebw::test {

inline ProjectErrorKind KindOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ProjectCodecError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "no ProjectCodecError";
    return ProjectErrorKind::InvalidArgument;
}

}  // namespace nebw::test
