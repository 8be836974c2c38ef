% A book of three short songs, each its own score with chord names, a melody
% with lyrics and a final barline; the book runs over several pages.
\version "2.24.0"
\header { title = "Songbook" tagline = ##f }
\paper { #(set-paper-size "a6") }

\score {
  <<
    \new ChordNames \chordmode { \repeat unfold 4 { c1 f g:7 c } }
    \new Staff \new Voice = "one" \relative c' {
      \time 4/4 \key c \major
      \repeat unfold 4 { c4\mp e g e | f a c a | g b d b | c1 | } \bar "|."
    }
    \new Lyrics \lyricsto "one" {
      \repeat unfold 4 { Morn -- ing comes and all the birds are sing -- ing in the trees a -- gain. }
    }
  >>
  \header { piece = "1. Morning" }
}

\score {
  <<
    \new ChordNames \chordmode { \repeat unfold 4 { a2.:m d:m e:7 a:m } }
    \new Staff \new Voice = "two" \relative c'' {
      \time 3/4 \key a \minor
      \repeat unfold 4 { a4\p( b c) | d2 f4 | e2\< gis,4 | a2.\! | } \bar "|."
    }
    \new Lyrics \lyricsto "two" {
      \repeat unfold 4 { Qui -- et falls the eve -- ning, rest now. }
    }
  >>
  \header { piece = "2. Evening" }
}

\score {
  <<
    \new ChordNames \chordmode { \repeat unfold 4 { g2 d e:m c } }
    \new Staff \new Voice = "three" \relative c'' {
      \time 2/2 \key g \major
      \repeat unfold 4 { g2\f d' | b g | e' c | d1 | } \bar "|."
    }
    \new Lyrics \lyricsto "three" {
      \repeat unfold 4 { Dance, dance, all the night a -- way! }
    }
  >>
  \header { piece = "3. Night" }
}
