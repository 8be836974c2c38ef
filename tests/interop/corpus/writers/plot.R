# A page of plots as R's pdf() device draws them: the command is
#   Rscript plot.R plot.pdf
arguments <- commandArgs(trailingOnly = TRUE)
pdf(arguments[1], width = 7, height = 5)
x <- seq(0, 2 * pi, length.out = 60)
plot(x, sin(x), type = "b", col = "darkred", main = "Sine and cosine", xlab = "x", ylab = "y")
lines(x, cos(x), col = "navy", lwd = 2)
legend("topright", legend = c("sin", "cos"), col = c("darkred", "navy"), lty = 1)
barplot(c(3, 5, 2, 7), names.arg = c("a", "b", "c", "d"), col = "grey70", main = "Counts")
invisible(dev.off())
