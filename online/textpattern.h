// Texts used as patterns (message texts, settings values): each "%s" takes the next
// argument and "%%" is one percent sign; any other "%" is shown as typed, so a pattern
// never reads more than it is given. An "%s" with no argument left is dropped.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

std::string FillPattern(std::string_view pattern, std::initializer_list<std::string_view> args);
