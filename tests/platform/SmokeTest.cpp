/*
 * Checks that a newly built Scene holds no objects.
 */
#include <gtest/gtest.h>
#include "platform/Scene.h"
TEST(Smoke, SceneBuilds) { Scene s; EXPECT_EQ(s.objects().size(), 0u); }
