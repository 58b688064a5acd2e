// The play screen's board as the test native describes it, and where each word lies on
// it: the letters are searched along the eight directions, as a player searches them.
package wordsearch.jvmtest;

import java.util.ArrayList;
import java.util.List;

final class Board {
    final List<String> rows = new ArrayList<>();  // top row first
    final List<String> words = new ArrayList<>();
    final List<Boolean> found = new ArrayList<>();
    private float x0;
    private float y0;
    private float dx;
    private float dy;

    static Board parse(String text) {
        if (text.isEmpty()) throw new AssertionError("no play screen runs");
        Board board = new Board();
        for (String line : text.split("\n")) {
            String[] f = line.split(" ");
            switch (f[0]) {
                case "cells":
                    board.x0 = Float.parseFloat(f[3]);
                    board.y0 = Float.parseFloat(f[4]);
                    board.dx = Float.parseFloat(f[5]);
                    board.dy = Float.parseFloat(f[6]);
                    break;
                case "row":
                    board.rows.add(f[1]);
                    break;
                case "word":
                    board.words.add(f[1]);
                    board.found.add(f[2].equals("1"));
                    break;
                default:
                    throw new AssertionError("unknown board line " + line);
            }
        }
        return board;
    }

    int foundCount() {
        int count = 0;
        for (boolean f : found) count += f ? 1 : 0;
        return count;
    }

    // The centre of a cell in surface pixels; row counted from the top.
    float[] cell(int row, int col) {
        return new float[] {x0 + col * dx, y0 + row * dy};
    }

    // The first and last cell of the word ({row, col} each, rows from the top).
    int[][] locate(String word) {
        final int[][] directions = {{0, 1}, {1, 0}, {1, 1}, {-1, 1}, {0, -1}, {-1, 0}, {-1, -1}, {1, -1}};
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows.get(r).length(); ++c) {
                for (int[] d : directions) {
                    if (spells(word, r, c, d)) {
                        int n = word.length() - 1;
                        return new int[][] {{r, c}, {r + d[0] * n, c + d[1] * n}};
                    }
                }
            }
        }
        throw new AssertionError(word + " is not on the board");
    }

    private boolean spells(String word, int r, int c, int[] d) {
        for (int i = 0; i < word.length(); ++i) {
            int rr = r + d[0] * i;
            int cc = c + d[1] * i;
            if (rr < 0 || rr >= rows.size() || cc < 0 || cc >= rows.get(rr).length()) return false;
            if (rows.get(rr).charAt(cc) != word.charAt(i)) return false;
        }
        return true;
    }
}
