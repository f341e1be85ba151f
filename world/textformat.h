// Texts from the message files used as formats: each "%s" takes the next argument and
// "%%" is one percent sign; any other directive is kept as it stands, so that a text
// never reads more arguments than it is given. An "%s" without an argument left is
// dropped.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args);
