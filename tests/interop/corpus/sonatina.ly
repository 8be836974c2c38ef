% A piano piece: grand staff, slurs, hairpins, dynamics from pp to ff, a
% change of key and metre, and a final barline on the last of three pages.
\version "2.24.0"
\header {
  title = "Sonatina"
  subtitle = "for piano"
  tagline = ##f
}
\paper { #(set-paper-size "a6") }

right = \relative c'' {
  \key c \major \time 3/4
  \repeat unfold 4 {
    e4\pp( d c) | g'2\< e4 | f8( e d c b a) | g2.\! |
    c8\mf d e f g a | b4\> g e | d2 c4\! | c2. |
  }
  \key f \major \time 2/4
  \repeat unfold 4 { a8\f( bes c d) | c4-. f,-. | g8\ff( a bes g) | f2 | }
  \bar "|."
}
left = \relative c {
  \clef bass \key c \major \time 3/4
  \repeat unfold 4 {
    c4 <e g> <e g> | b <d g> <d g> | a <c f> <c f> | g <b d> <b d> |
    c <e g> <e g> | g, <d' f> <d f> | g, <b f'> <b f'> | c2. |
  }
  \key f \major \time 2/4
  \repeat unfold 4 { f,8 c' a c | f, c' a c | c, bes' g bes | f4 r | }
  \bar "|."
}

\score {
  \new PianoStaff << \new Staff \right \new Staff \left >>
  \layout { }
}
