#!/usr/bin/env bash
# Rebuilds the sample score in this folder from make_sample_score.cpp and the
# test suite's PDF builder. Needs a C++20 compiler and zlib.
set -euo pipefail
cd "$(dirname "$0")"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
c++ -std=c++20 -O1 -I ../tests/support make_sample_score.cpp ../tests/support/pdf_builder.cpp \
  ../tests/support/today_form.cpp \
  -lz -o "$scratch/make_sample_score"
"$scratch/make_sample_score" .
